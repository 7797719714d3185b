#pragma once

// The sanitizers' settings of every test process are built in (see
// Sanitizers.cpp), so a case runs alike under CTest and by hand.

// The leak check of a finished test process. Returns |AResult|, or a failure
// when memory leaked.
int CheckLeaksAtExit(int AResult);
