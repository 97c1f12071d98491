#include "cli/Commands.h"
#include "cli/ScrambleOptions.h"
#include "codec/Encoder.h"
#include "codec/StreamCodec.h"

#include <CLI/CLI.hpp>
#include <istream>
#include <optional>
#include <ostream>

namespace veilpost::cli {

namespace {

// Small enough that a block's references (up to six bytes per byte) stay in the cache until
// they are written out.
constexpr std::size_t kBlockSize = 64 << 10;

// Hands TEXT, or standard input without its final line break (a line feed, and a carriage
// return before it), to `take` in blocks, so that input of any length takes little memory.
template <class Take>
void forEachInputBlock(const std::optional<std::string>& text, std::istream& in, Take&& take) {
    if (text) {
        take(std::string_view(*text));
        return;
    }
    // The last two bytes read are held back, at the front of the block, until it is known
    // whether they end the input.
    std::string block(kBlockSize + 2, '\0');
    std::size_t held = 0;
    for (;;) {
        in.read(block.data() + held, static_cast<std::streamsize>(kBlockSize));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        const std::size_t filled = held + got;
        if (filled <= 2) {
            held = filled;
            continue;
        }
        take(std::string_view(block.data(), filled - 2));
        block[0] = block[filled - 2];
        block[1] = block[filled - 1];
        held = 2;
    }
    std::string tail(block, 0, held);
    if (!tail.empty() && tail.back() == '\n') tail.pop_back();
    if (!tail.empty() && tail.back() == '\r') tail.pop_back();
    take(std::string_view(tail));
}

void writeText(std::ostream& out, std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

class EncodeCommand : public Command {
public:
    void addTo(CLI::App& app) override {
        m_app = app.add_subcommand("encode", "Scramble one string (TEXT or standard input)");
        m_app->footer("Example: veilpost-cli encode --method hexadecimal mailto:me@example.org");
        m_app->add_option("TEXT", m_text, "The text; without it, standard input");
        addMethodOption(*m_app, m_method);
        m_app->add_option("--seed", m_seed, "Seed for the mixed method");
    }
    [[nodiscard]] bool chosen() const override { return m_app->parsed(); }
    int run(CommandIo& io) override {
        ScrambleRandom random = m_seed ? ScrambleRandom(*m_seed) : ScrambleRandom::fromEntropy();
        StreamScrambler scrambler(m_method, random);
        forEachInputBlock(m_text, io.in, [&](std::string_view block) {
            writeText(io.out, scrambler.write(block));
        });
        writeText(io.out, scrambler.finish());
        io.out << '\n';
        return kExitSuccess;
    }

private:
    CLI::App* m_app = nullptr;
    std::optional<std::string> m_text;
    ScrambleMethod m_method = ScrambleMethod::Mixed;
    std::optional<std::uint64_t> m_seed;
};

class DecodeCommand : public Command {
public:
    void addTo(CLI::App& app) override {
        m_app = app.add_subcommand("decode", "Descramble one string (TEXT or standard input)");
        m_app->footer("Example: veilpost-cli decode '&#109;&#x61;&#105;&#108;'");
        m_app->add_option("TEXT", m_text, "The text; without it, standard input");
    }
    [[nodiscard]] bool chosen() const override { return m_app->parsed(); }
    int run(CommandIo& io) override {
        StreamDescrambler descrambler;
        forEachInputBlock(m_text, io.in, [&](std::string_view block) {
            writeText(io.out, descrambler.write(block));
        });
        writeText(io.out, descrambler.finish());
        io.out << '\n';
        return kExitSuccess;
    }

private:
    CLI::App* m_app = nullptr;
    std::optional<std::string> m_text;
};

} // namespace

std::unique_ptr<Command> makeEncodeCommand() {
    return std::make_unique<EncodeCommand>();
}
std::unique_ptr<Command> makeDecodeCommand() {
    return std::make_unique<DecodeCommand>();
}

} // namespace veilpost::cli
