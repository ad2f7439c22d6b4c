// An X server of a test's own (Xvfb on a free display of its choosing, with
// a screen of the size asked for), for tests that need a known desktop or
// that end the server under a running program.
#pragma once
#include <sys/types.h>

#include <string>

struct PrivateXServer {
  pid_t pid = -1;
  std::string display;  // ":N"
};

bool XvfbInstalled();
// Starts Xvfb and waits until it takes connections; false when it does not.
bool StartPrivateXServer(int width, int height, PrivateXServer& server);
// Ends the server with `signal` and reaps it.
void StopPrivateXServer(PrivateXServer& server, int signal);
