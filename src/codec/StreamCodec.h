#pragma once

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

    // Takes the next piece and appends to `out` the references of all it can tell so far.
    void write(std::string_view piece, std::string& out);
    // The text ended: appends the rest.
    void finish(std::string& out);

private:
    ScrambleMethod m_method;
    ScrambleRandom& m_random;
    std::string m_held; // the start of a character cut at the end of the last piece
};

// DescrambleString of a text that arrives in pieces, with the same output as on the whole
// text: what follows the last ";" waits for the next piece.
class StreamDescrambler {
public:
    void write(std::string_view piece, std::string& out);
    void finish(std::string& out);

private:
    std::string m_held; // the text after the last ";" so far
};

} // namespace veilpost
