// Coin and the component platform for the checks that read written files
// with Coin, given back at the end as in the library's tests.
#include "../ovvrml/platform_environment.cpp"
