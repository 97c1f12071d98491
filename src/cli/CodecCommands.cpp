#include "cli/Commands.h"
#include "cli/ScrambleOptions.h"
#include "codec/Encoder.h"

#include <CLI/CLI.hpp>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

namespace veilpost::cli {

namespace {

// TEXT, or the whole standard input without its final line break.
std::string inputText(const std::optional<std::string>& text, std::istream& in) {
    if (text) return *text;
    std::string all(std::istreambuf_iterator<char>(in), {});
    if (!all.empty() && all.back() == '\n') all.pop_back();
    if (!all.empty() && all.back() == '\r') all.pop_back();
    return all;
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
        io.out << ScrambleString(inputText(m_text, io.in), m_method, random) << "\n";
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
        io.out << DescrambleString(inputText(m_text, io.in)) << "\n";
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
