// The names the application takes from a Windows path, and the path the
// system gives of the running program.
#include <gtest/gtest.h>

#include <string>

#include "forms/application.h"
#include "runtime/executable_path.h"

TEST(WindowsPathTest, FileNameIsCutAtEitherSlash) {
  EXPECT_EQ(FileNameOfPath("C:\\Program Files\\turbcalc\\TurbCalc.exe"), "TurbCalc.exe");
  EXPECT_EQ(FileNameOfPath("C:/tools\\bin/turbcalc.exe"), "turbcalc.exe");
  EXPECT_EQ(FileNameOfPath("turbcalc.exe"), "turbcalc.exe");
}

TEST(WindowsPathTest, TitleComesFromTheNameAfterTheLastBackslash) {
  EXPECT_EQ(ApplicationTitleFromPath("D:\\v1.2\\TURBCALC.EXE"), "Turbcalc");
}

TEST(WindowsPathTest, ExecutablePathNamesThisProgram) {
  const std::string path = ExecutablePath();
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path[1], ':') << path;
  EXPECT_EQ(FileNameOfPath(path), "windows_paths_test.exe") << path;
}
