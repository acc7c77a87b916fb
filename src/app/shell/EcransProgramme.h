#pragma once
// The working screens of the program, each under its ribbon command. Called
// once by the program's start before the main window is built; tests register
// only the screens they need.
void EnregistreEcransProgramme();
