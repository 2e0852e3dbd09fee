#pragma once
// The system's requests to end the program that arrive outside the window system: SIGTERM,
// SIGHUP and SIGINT on POSIX systems (Windows ends a windowed program through its session,
// which Qt reports itself).

#include <functional>

class QObject;

// From now on, such a request runs onRequest on context's thread, from its event loop, once per
// request; the default action (ending at once) no longer happens. Call once.
void RouteTerminationRequests(QObject* context, std::function<void()> onRequest);
