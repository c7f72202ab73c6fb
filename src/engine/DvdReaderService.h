#pragma once
// The DVD reader process's side (ostrel-dvd-reader): answers the program's
// calls on Socket with one navigation or one DVD-mode machine of the
// libraries, opened by the first call, until the program closes the socket.
// A call it does not serve (one it does not know, one of what it has not
// opened, one short of its values) is answered with its error, and it goes
// on. Its exit status. Watch, when given, sees each request before it is
// answered (the tests' reader dies there on cue).

#include <functional>

#include "engine/DvdReaderProtocol.h"

int ServeDvdReader(int socket, const std::function<void(TDvdMessageReader request)>& watch = {});
