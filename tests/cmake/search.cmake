# Tests of the search.
