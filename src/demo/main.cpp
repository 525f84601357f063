/*
 * Runs the demo and turns its result into the exit status.
 */
#include "demo/entry.h"
#include "platform/d3d9/device_report.h"

int main(int argc, char** argv) { return QvExitStatusWithDeviceErrors(RunDemo(argc, argv)); }
