#pragma once
// Program entry: the application object, the modules in their order, the message loop.
int LanceApplication(int argc, char **argv);
