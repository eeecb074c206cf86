// The script worker: every script of the program runs in one of these, bounded by the system.

#include "models/script_wall/script_worker.h"

int main(int argc, char **argv)
{
    return velmora::script::wall::scriptWorkerMain(argc, argv);
}
