# Tests of the compiler.
