#pragma once

#include "codec/LargeBuffer.h"
#include "codec/ScrambleMethod.h"
#include "codec/ScrambleRandom.h"

#include <string>
#include <string_view>

namespace veilpost {

// ScrambleString of a text that arrives in pieces of any size, with the same output as on the
// whole text: a character cut between two pieces waits for the rest of it.
class StreamScrambler {
public:
    StreamScrambler(ScrambleMethod method, ScrambleRandom& random)
        : m_method(method), m_random(random) {}

    // Takes the next piece and gives the references of all it can tell so far, valid until
    // the next call.
    std::string_view write(std::string_view piece);
    // The text ended: gives the rest.
    std::string_view finish();

private:
    ScrambleMethod m_method;
    ScrambleRandom& m_random;
    std::string m_held; // the start of a character cut at the end of the last piece
    OutputBuffer m_out;
};

// DescrambleString of a text that arrives in pieces, with the same output as on the whole
// text: what follows the last ";" waits for the next piece.
class StreamDescrambler {
public:
    // Takes the next piece and gives the text of all it can tell so far, valid until the next
    // call.
    std::string_view write(std::string_view piece);
    // The text ended: gives the rest.
    std::string_view finish();

private:
    std::string m_held; // the text after the last ";" so far
    OutputBuffer m_out;
};

} // namespace veilpost
