// A print driver for watermark tests: the stand-in print driver whose application-font slots
// answer and log as AppFontLog does.
#pragma once

#include "tests/support/AppFontLog.h"
#include "tests/support/StandInPrintDriver.h"

class WatermarkTestDriver : public LoggedAppFonts<StandInPrintDriver> {};
