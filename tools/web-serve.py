#!/usr/bin/env python3
"""Serves the browser build's folder over HTTP, compressed where the browser accepts it.

Binds to loopback unless --lan asks for every interface (for a phone on the same network).
Serves only files inside the folder; never lists folders.
"""
import argparse
import gzip
import http.server
import os
import socket
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".json": "application/json", ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml", ".png": "image/png",
}
COMPRESSIBLE = {".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".svg"}


class Site:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.lock = threading.Lock()
        self.cache = {}  # path -> (mtime, size, gzip bytes)

    def resolve(self, url_path):
        rel = url_path.split("?", 1)[0].split("#", 1)[0].lstrip("/")
        if rel == "" or rel.endswith("/"):
            rel += "index.html"
        full = os.path.realpath(os.path.join(self.root, rel))
        if os.path.commonpath([full, self.root]) != self.root or not os.path.isfile(full):
            return None
        return full

    def gzipped(self, full):
        st = os.stat(full)
        with self.lock:
            hit = self.cache.get(full)
            if hit and hit[0] == st.st_mtime and hit[1] == st.st_size:
                return hit[2]
        with open(full, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=6, mtime=0)
        with self.lock:
            self.cache[full] = (st.st_mtime, st.st_size, body)
        return body


def handler_for(site, quiet):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            if not quiet:
                sys.stderr.write("web-serve: %s %s\n" % (self.address_string(), fmt % args))

        def do_HEAD(self):
            self.answer(head=True)

        def do_GET(self):
            self.answer(head=False)

        def answer(self, head):
            full = site.resolve(self.path)
            if full is None:
                body = b"not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            ext = os.path.splitext(full)[1]
            accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
            if ext in COMPRESSIBLE and accepts_gzip:
                body = site.gzipped(full)
                encoding = "gzip"
            else:
                with open(full, "rb") as f:
                    body = f.read()
                encoding = None
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            # The service worker keeps the game; the server always answers with the newest build.
            self.send_header("Cache-Control", "no-cache")
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            if not head:
                self.wfile.write(body)

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection (a reload, a closed tab) is no fault of the server.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def lan_address():
    # The address this machine would use toward the outside: what a phone on the network opens.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("folder")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--lan", action="store_true", help="listen on every interface, not only loopback")
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.folder, "index.html")):
        sys.exit("web-serve: no index.html in %s: build the web version first" % a.folder)
    bind = "0.0.0.0" if a.lan else "127.0.0.1"
    httpd = Server((bind, a.port), handler_for(Site(a.folder), a.quiet))
    port = httpd.server_address[1]
    print("web-serve: listening on %s:%d, serving %s" % (bind, port, os.path.realpath(a.folder)), flush=True)
    print("  on this machine: http://127.0.0.1:%d/" % port, flush=True)
    ip = lan_address() or "THIS-MACHINE'S-ADDRESS"
    if a.lan:
        print("  on a phone on the same network: http://%s:%d/" % (ip, port), flush=True)
    else:
        print("  on a phone on the same network: http://%s:%d/ once served with --lan (./play --web --lan);"
              " loopback is this machine only" % (ip, port), flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
