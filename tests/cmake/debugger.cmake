# Tests of the debugger.
