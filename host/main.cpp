#include "host/main_app_window.h"
#include "shell/app/startup.h"

// The host only starts the library; everything the user sees is the library's.
int main(int argc, char **argv)
{
    velmora::installMainAppWindowSetup();
    return velmora::runVelmoraApplication(argc, argv);
}
