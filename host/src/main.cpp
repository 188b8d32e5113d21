#include "lib.hpp"

int main(int argc, char** argv) { quillbox::run(argc, argv); }
