// The listening socket of every server of the local service.
#pragma once

#include <cstdint>

// Listens on 127.0.0.1:port (0 picks a free port) and puts the port actually bound in *bound.
// Returns the socket, or -1 when the port cannot be bound.
int SimListenLoopback(uint16_t port, int backlog, uint16_t* bound);
