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
  // GoogleTest has taken its own arguments out: the application is given
  // one the toolkit would act on and one it would keep, so that a test can
  // see that neither reaches it.
  char reverse[] = "-reverse";
  char extra[] = "--not-for-the-toolkit";
  char* arguments[] = {argv[0], reverse, extra, nullptr};
  TApplication application(3, arguments);
  return RUN_ALL_TESTS();
}
