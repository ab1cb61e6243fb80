#pragma once
// What carries a web request: libcurl natively, the browser's fetch in the page.
#include <memory>

#include "platform/Web.h"

namespace gold {

class WebTransport {
public:
    virtual ~WebTransport() = default;
    virtual void start(const std::shared_ptr<WebRequest::State>& request) = 0;
};

}  // namespace gold
