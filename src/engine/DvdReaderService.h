#pragma once
// The DVD reader process's side (ostrel-dvd-reader): answers the program's
// calls on Socket with one navigation or one DVD-mode machine of the
// libraries, opened by the first call, until the program closes the socket.
// Its exit status.
int ServeDvdReader(int socket);
