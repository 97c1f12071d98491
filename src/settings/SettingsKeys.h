#pragma once

#include <array>

namespace veilpost {

// The group that holds every value of the settings store.
inline constexpr const char* kSettingsGroup = "Options";

// One value of the settings store: its key in kSettingsGroup and what reading gives while the
// key is missing.
struct SettingKey {
    const char* name;
    const char* defaultValue;
    bool defaultIsCurrentDirectory = false; // the process's current folder instead of defaultValue
};

namespace settings {

inline constexpr SettingKey OptScramble0{"optScramble0", "0"};   // "Decimal" selected
inline constexpr SettingKey OptScramble1{"optScramble1", "0"};   // "Hexdecimal" selected
inline constexpr SettingKey OptScramble2{"optScramble2", "1"};   // "Mixed" selected
inline constexpr SettingKey OptSearchFor0{"optSearchFor0", "0"}; // "URLs (http://)" selected
inline constexpr SettingKey OptSearchFor1{"optSearchFor1", "0"}; // "Both" selected
inline constexpr SettingKey OptSearchFor2{"optSearchFor2", "1"}; // "eMail adresses" selected
inline constexpr SettingKey IncludeText{"IncludeText", "1"};
inline constexpr SettingKey LoadOnStartup{"LoadOnStartup", "0"};
inline constexpr SettingKey LoadOnStartupFile{"LoadOnStartupFile", ""};
inline constexpr SettingKey SetFileAssoc{"SetFileAssoc", "0"};
inline constexpr SettingKey FilePath{"FilePath", "", true};                 // add-files dialog
inline constexpr SettingKey SavePathTextFile{"SavePathTextFile", "", true}; // file-list dialogs
// "1": runs reach every link a browser follows (the options dialog's chkAllLinks).
inline constexpr SettingKey AllLinks{"AllLinks", "0"};
// "1": plain-text addresses are replaced whatever stands before them (chkAllAddresses).
inline constexpr SettingKey AllAddresses{"AllAddresses", "0"};
// "1": scrambles percent-encode the addresses of mailto: links (chkProtectLinks).
inline constexpr SettingKey ProtectLinks{"ProtectLinks", "0"};
// "1": scrambles put a hidden break before the "@" of addresses in the text (chkProtectText).
inline constexpr SettingKey ProtectText{"ProtectText", "0"};
// The file-list cipher key; empty or invalid means the built-in key (see cipherKeyOrBuiltIn).
inline constexpr SettingKey CipherKey{"CipherKey", ""};

// The keys of the option buttons, by button index.
inline constexpr std::array<SettingKey, 3> ScrambleMethodKeys{OptScramble0, OptScramble1,
                                                              OptScramble2};
inline constexpr std::array<SettingKey, 3> SearchForKeys{OptSearchFor0, OptSearchFor1,
                                                         OptSearchFor2};

} // namespace settings
} // namespace veilpost
