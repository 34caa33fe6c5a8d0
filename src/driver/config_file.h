// config_file.h - the text settings taken from a sibling program's configuration file.
//
// Of the whole configuration only six numbers matter to the plot processor:
// one in field 10 and five in the tail that normally stands in field 19.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plot/text_settings.h"

namespace mox {

// Reads the longest run of decimal digits at cursor as value * 10 + digit,
// wrapping in 16 bits (an empty run gives 0), and moves cursor one character
// past the end of the run, whatever that character is.  Nothing at or beyond
// end is read: a cursor at end reads 0 and is left at end + 1, a cursor past
// end reads 0 and stays where it is.  So a caller whose end is the last byte
// of its array must leave one byte of room behind it.
uint16_t read_config_number(const uint8_t*& cursor, const uint8_t* end);

// Parses the configuration text; on success sets all six settings and
// returns true, on failure leaves them unchanged and returns false.
bool load_configuration(const uint8_t* text, size_t length, TextSettings& settings);

enum class ConfigStatus { Loaded, NotFound, InvalidFormat };

// Opens name, else name + ".cfg" (a directory counts as not found), reads at
// most the first 8192 bytes (a read error gives an empty text) and parses them.
ConfigStatus load_configuration_file(const std::string& name, TextSettings& settings);

}  // namespace mox
