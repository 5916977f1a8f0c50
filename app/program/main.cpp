// Pagewatch: keeps a status image from a web server on screen.

#include <iostream>

#include "app/tarn/app_x11.hpp"

int main(int argc, char** argv) { return app_X11::run(argc, argv, std::cout); }
