#include "app/TesseraApp.h"

CTesseraApp theApp;

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
