// What the program connects at start-up between parts of the toolkit that
// know nothing of each other: the application's error display and the grids
// (the shell sits above the grid and names no widget of its own making), and
// the process-wide signal setting that Read File's leases need. The program
// and the widget tests call it once, right after making the application.
#pragma once

class TApplication;

void WireProgram(TApplication& application);
