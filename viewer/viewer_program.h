// The viewer's flow, apart from main so that tools and tests can run it.
#pragma once
#include <string>

// The plot file spec as the viewer opens it: ".PLT" is added to a name
// without any point.
std::string CompleteViewerSpec(const std::string& spec);
int RunViewer(int argc, char** argv);
