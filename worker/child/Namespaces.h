// Namespaces of its own for a sandboxed reader, where the kernel lets a user make them: a user namespace
// (in which it holds no capability over anything outside), and in it IPC (System V objects and POSIX
// message queues it makes die with it) and mount namespaces (nothing it could mount reaches anyone else).
// A process forked for one also gets a PID namespace, of which it is the first process: no other process
// has a number it could name.
//
// No network namespace: making one costs more than the rest together (about half a millisecond a process)
// and would contain nothing. A reader cannot make a socket of any kind (the system call filter refuses
// socket, socketpair, bind, listen, connect and accept; Landlock refuses TCP too): the one socket it has is
// its channel to its parent, a connected pair of local sockets.
//
// Where the kernel refuses (unprivileged user namespaces turned off, or a process with threads), the
// reader runs without them and its system call filter alone refuses what they would have contained.
#pragma once

#include <sys/types.h>

namespace pictavo::worker {

// Whether this process is already in namespaces of its own (forked into them).
bool inOwnNamespaces();

// Moves this process into new user, IPC and mount namespaces; false where the kernel refuses.
bool enterOwnNamespaces();

// fork(), with the child in new user, PID, IPC and mount namespaces where the kernel allows it
// (it is then process 1 there, and inOwnNamespaces() in it), else a plain fork. For a process with one
// thread only.
pid_t forkIntoOwnNamespaces();

// Gives up every capability: effective, permitted, inheritable, ambient, and the bounding set where it
// may (in a namespace of its own, or as root), so that no later program could get one back either.
void dropCapabilities();

} // namespace pictavo::worker
