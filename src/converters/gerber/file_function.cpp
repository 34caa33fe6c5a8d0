// gerber/file_function.cpp - the functions and the fields each one takes.
#include "converters/gerber/file_function.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace mox {

namespace {

// Checks a .FileFunction value by splitting it at its commas and matching the first field against
// the known function names, each with its own rule for the fields after it. The branch that
// matches decides: it returns an empty string for a good value or a sentence naming the fault. The
// number of fields is tested before a field is read, and that order keeps the indexes in range.
// Matching is exact, upper and lower case included.
std::vector<std::string> fields_of(const std::string& value) {
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    const size_t comma = value.find(',', from);
    // At the last field `comma` is npos, and substr cuts the oversized count at the end of the
    // string. So the result always has a field: an empty value gives one empty field, and
    // "Copper," gives "Copper" and an empty one.
    out.push_back(value.substr(from, comma - from));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

bool is_number(const std::string& s) {
  if (s.empty()) return false;
  // The cast is needed because isdigit is undefined for a negative char.
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool one_of(const std::string& s, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (s == w) return true;
  return false;
}

// A layer "L1", "L2"...: a positive number.
bool is_layer(const std::string& s) { return s.size() >= 2 && s[0] == 'L' && is_number(s.substr(1)) && s != "L0"; }

std::string expected(const std::string& function, const std::string& what) {
  return "\"" + function + "\" takes " + what;
}

}  // namespace

std::string file_function_fault(const std::string& value) {
  const std::vector<std::string> f = fields_of(value);
  const std::string& name = f[0];
  const size_t n = f.size();
  // The bounds test comes first, so a missing field is simply not a side. Inr counts only where
  // `inner` is set, as it is for Copper.
  auto side = [&](size_t i, bool inner) {
    return i < n && (one_of(f[i], {"Top", "Bot"}) || (inner && f[i] == "Inr"));
  };
  if (name == "Copper") {
    // The tests run from left to right so that the message names the first bad part: "Copper,X"
    // lacks a layer, "Copper,L1" lacks a side, "Copper,L1,Up" has a wrong one.
    if (n < 2 || !is_layer(f[1])) return expected(name, "a layer and its side, e.g. Copper,L1,Top");
    if (n < 3) return "the copper layer " + f[1] + " has no side (Top, Inr or Bot), e.g. Copper," + f[1] + ",Top";
    if (!side(2, true)) return "\"" + f[2] + "\" is not a side of a copper layer (Top, Inr or Bot)";
    if (n > 4 || (n == 4 && !one_of(f[3], {"Plane", "Signal", "Mixed", "Hatched"})))
      return expected(name, "at most a type after the side (Plane, Signal, Mixed or Hatched)");
    return "";
  }
  if (name == "Plated" || name == "NonPlated") {
    const bool plated = name == "Plated";
    // "Plated,1,4,PTH" has four fields and passes; "Plated,1,4,NPTH" fails, because the hole type
    // has to agree with the name.
    if (n < 4 || n > 5 || !is_number(f[1]) || !is_number(f[2]) ||
        !one_of(f[3], {plated ? "PTH" : "NPTH", "Blind", "Buried"}) ||
        (n == 5 && !one_of(f[4], {"Drill", "Rout", "Mixed"})))
      return expected(name, plated ? "FROM,TO,PTH|Blind|Buried[,Drill|Rout|Mixed]"
                                   : "FROM,TO,NPTH|Blind|Buried[,Drill|Rout|Mixed]");
    return "";
  }
  if (one_of(name, {"Soldermask", "Legend", "Carbonmask", "Goldmask", "Heatsinkmask",
                    "Peelablemask", "Silvermask", "Tinmask"})) {
    if (n < 2 || n > 3 || !side(1, false) || (n == 3 && !is_number(f[2])))
      return expected(name, "its side, Top or Bot (and an index), e.g. " + name + ",Top");
    return "";
  }
  if (one_of(name, {"Paste", "Glue", "Keep-out", "Pads", "Depthrout", "AssemblyDrawing"})) {
    if (n != 2 || !side(1, false)) return expected(name, "its side, Top or Bot, e.g. " + name + ",Top");
    return "";
  }
  if (name == "Component") {
    if (n != 3 || !is_layer(f[1]) || !side(2, false))
      return expected(name, "a layer and its side, e.g. Component,L1,Top");
    return "";
  }
  if (name == "Profile") {
    if (n > 2 || (n == 2 && !one_of(f[1], {"P", "NP"}))) return expected(name, "P or NP");
    return "";
  }
  if (name == "Vcut") {
    if (n > 2 || (n == 2 && !side(1, false))) return expected(name, "at most its side, Top or Bot");
    return "";
  }
  if (one_of(name, {"Viafill", "Drillmap", "FabricationDrawing", "Vcutmap", "ArrayDrawing"})) {
    if (n != 1) return expected(name, "no further fields");
    return "";
  }
  if (name == "Other" || name == "OtherDrawing") {
    // There is no upper limit: a description with commas in it splits into more fields and still
    // passes.
    if (n < 2) return expected(name, "a description, e.g. " + name + ",colour 3");
    return "";
  }
  return "\"" + name + "\" is not a layer function of the Gerber format (e.g. Copper,L1,Top, "
         "Soldermask,Top, Legend,Top, Profile,NP, Other,TEXT)";
}

}  // namespace mox
