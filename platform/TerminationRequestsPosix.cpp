/*
 * Turns signals into event loop work: the handler writes a byte to one end of a socket pair, and a
 * notifier on the other end reads it and calls onRequest.
 */
#include "TerminationRequests.h"

#include <QObject>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

// Only async-signal-safe calls here: the byte wakes the event loop, which does the work.
extern "C" void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

void RouteTerminationRequests(QObject* context, std::function<void()> onRequest) {
    // Without the pair no handlers are installed, and the signals keep their previous action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [onRequest = std::move(onRequest)] {
                         char byte;
                         // One byte is taken per activation; bytes still waiting activate the
                         // notifier again.
                         if (::read(SignalPipe[0], &byte, 1) == 1)
                             onRequest();
                     });
    // Installed last, when the pair and its reader are ready.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}
