// writer_test.cpp - the Gerber text of a layer: header, apertures, digits
// and polarity.
#include "converters/gerber/writer.h"

#include <gtest/gtest.h>

#include <string>

namespace mox {
namespace {

TEST(GerberWriter, HeaderAperturesAndDigits) {
  GerberWriter w;
  const int d = w.circle_aperture(500000);
  EXPECT_EQ(w.circle_aperture(500000), d);  // defined once
  w.select(d);
  w.move({0, 0});
  // Coordinates carry six decimals of a millimetre, so -819200000 is -819.2 mm. Its three integer
  // digits are why the header below reads X36Y36.
  w.line_to({-819200000, 819175000});
  w.move({1000000, 0});
  w.arc_to({1000000, 0}, {0, 0}, true);
  // A polarity is written when something is drawn in it, never left empty.
  w.polarity(false);
  // Nothing is drawn between these switches, so the text goes from the arc straight to one %LPC*%.
  // The last switch to dark has no drawing after it and leaves no %LPD*%.
  w.polarity(true);
  w.polarity(false);
  w.flash({0, 0});
  w.polarity(true);
  GerberFileInfo info;
  info.function = "Copper,L1,Top";
  std::string text = w.finish(info);
  EXPECT_EQ(text.rfind("G04 #@! TF.GenerationSoftware,mox10 tools,plt2gbr,1.0*\n", 0), 0u);
  EXPECT_NE(text.find("G04 #@! TF.FileFunction,Copper,L1,Top*\n"), std::string::npos);
  EXPECT_NE(text.find("G04 #@! TF.FilePolarity,Positive*\n"), std::string::npos);
  EXPECT_NE(text.find("%FSLAX36Y36*%\n%MOMM*%\n"), std::string::npos);
  EXPECT_LT(text.find("G75*"), text.find("G03*"));
  EXPECT_LT(text.find("%ADD10C,0.500000*%"), text.find("D10*\n"));
  EXPECT_NE(text.find("X-819200000Y819175000D01*"), std::string::npos);
  EXPECT_NE(text.find("X1000000Y0I-1000000J0D01*"), std::string::npos);
  EXPECT_NE(text.find("D01*\n%LPC*%\nX0Y0D03*\nM02*\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("%LPD*%\n", text.find("%LPC*%")), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "M02*\n");

  // finish runs a second time on the same writer, so the first call must leave the drawn content
  // in place.
  info.x2_commands = true;
  text = w.finish(info);
  EXPECT_EQ(text.rfind("%TF.GenerationSoftware,mox10 tools,plt2gbr,1.0*%\n", 0), 0u);
  EXPECT_EQ(text.find("G04 #@!"), std::string::npos);

  EXPECT_EQ(gerber_millimetres(-25), "-0.000025");
  EXPECT_EQ(gerber_millimetres(819175000), "819.175000");
}

}  // namespace
}  // namespace mox
