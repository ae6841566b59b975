// Keeps the library non-empty while the servers are being written.
