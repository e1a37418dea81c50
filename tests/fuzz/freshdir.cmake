# cmake -Ddir=<dir> -P freshdir.cmake: makes <dir>/corpus empty, for a fuzz
# run that is to start from its seeds alone.
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/corpus)
