/*
 * Ignores both arguments: onRequest is never called here.
 */
#include "TerminationRequests.h"

void RouteTerminationRequests(QObject*, std::function<void()>) {}
