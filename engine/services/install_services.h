#pragma once
// Adds the device service modules (web client, ad networks, reachability, review, notifications).
namespace gold {
class Engine;
void installDeviceServices(Engine& engine);
}  // namespace gold
