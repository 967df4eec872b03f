/*
 * Runs the echo puppet as a program and returns its result.
 */
#include "echoserver.h"

int main(int argc, char **argv)
{
    return QmlPuppetCommunication::Testing::runEchoPuppet(argc, argv);
}
