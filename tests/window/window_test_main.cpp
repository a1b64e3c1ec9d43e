// The window tests share one application object, as the program has one.
#include <gtest/gtest.h>

#include <QByteArray>

#include "forms/application.h"
#include "runtime/float_environment.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TURBCALC_TEST_FONTCONFIG
  qputenv("FONTCONFIG_FILE", TURBCALC_TEST_FONTCONFIG);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  InitFloatEnvironment();
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
