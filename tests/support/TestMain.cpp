/*
 * Hands the command line to runAllTests and exits with its result.
 */
#include "support/EachTestAlone.h"

int main(int argc, char** argv) { return tern::test::runAllTests(argc, argv); }
