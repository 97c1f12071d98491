#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace veilpost {

enum class Language { English, German };

// German for a German interface language ("de", "de_DE", "de-AT.UTF-8"), English for
// every other one.
[[nodiscard]] Language languageForLocale(std::string_view localeName);

// The program's user-visible texts, ids kFirstId to kLastId, in English and German: the 88
// original texts (101 to 188) and the ones added after them. 101, 102 and 292 to 299 are empty.
// Texts are stored exactly as shown: "&" before a letter marks an access key, "&&" is one "&".
class StringTable {
public:
    static constexpr int kFirstId = 101;
    static constexpr int kLastId = 311;

    explicit StringTable(Language language) : m_language(language) {}

    [[nodiscard]] Language language() const { return m_language; }

    // The text of `id` in this table's language; an id outside kFirstId to kLastId gives "".
    [[nodiscard]] const std::string& text(int id) const;

    // The text of `id` with "%1" to "%9" replaced by arguments 1 to 9, wherever they stand;
    // a placeholder without an argument stays as it is.
    [[nodiscard]] std::string format(int id,
                                     std::initializer_list<std::string_view> arguments) const;

private:
    Language m_language;
};

// The English table, for what reports in English whatever the user's language (the
// command-line tool, error values' message()).
[[nodiscard]] const StringTable& englishStrings();

// Ids of the texts, named after what they say.
namespace str {
inline constexpr int ScrambleStringPrompt = 104, ScrambleSingleStringTitle = 105,
                     ScrambledString = 106, ScrambleOptions = 107, Decimal = 108, Hexdecimal = 109,
                     Mixed = 110, Close = 111, CopyToClipboard = 112, File = 113, OldTag = 114,
                     NewTag = 115, FileMenu = 116, Add = 117, Remove = 118, RemoveAll = 119,
                     Exit = 120, CopyRow = 121, CopyAllRows = 122, Scramble = 123,
                     ScrambleSingleString = 124, Help = 125, About = 126, FilesToSearch = 127,
                     TagsFoundInLastSearch = 128, TestMode = 129, AddFiles = 130,
                     RemoveSelectedFile = 131, RemoveAllListedFiles = 132, ScrambleThisTags = 133,
                     EmailAddresses = 134, Both = 135, CurrentProcessingFile = 136,
                     AllWebsites = 137, AllFiles = 138, Error = 139, AnErrorOccured = 140,
                     ReallyProcess = 141, StartScrambling = 142, FileNotFound = 143,
                     AlreadyScrambled = 144, AllFilesProcessed = 145, Complete = 146,
                     NothingToRemove = 147, NoFilesAdded = 148, ReallyExit = 149, ExitProgram = 150,
                     BrowserMissing = 151, FileCorrupt = 152, IncludeText = 153,
                     CurrentProcessedTag = 154, Statistics = 155, ReplacedTags = 156,
                     ReplacedTexts = 157, AlreadyScrambledTags = 158, FailedFiles = 159,
                     SearchedFiles = 160, OtherTags = 161, ReplacingEmailText = 162,
                     OperationCancelled = 163, OperationCancelledByUser = 164,
                     DescrambleSingleString = 165, DescrambleStringPrompt = 166,
                     DescrambledString = 167, Descramble = 168, StartDescrambling = 169,
                     SearchingScrambledText = 170, AlreadyDescrambled = 171, Searching = 172,
                     CheckedTextFragments = 173, ProductTitle = 174, WorkInProgress = 175,
                     ReplacedTextFragment = 176, Options = 177, OpenFileListMenu = 178,
                     SaveFileListMenu = 179, FileListType = 180, SaveFileList = 181,
                     FileListEmpty = 182, OpenFileList = 183, Cancel = 184, StartupOptions = 185,
                     LoadOnStartup = 186, StartupFileNotFound = 187, FileListNotFound = 188,
                     SomeFilesFailed = 189;
// The audit of what stays readable, and the option that reaches every link.
inline constexpr int StillReadable = 190, AllLinksOption = 191, AdviceAllLinksCommandLine = 192,
                     AdviceAllLinksWindow = 193, ReasonLinkNotScrambled = 194,
                     ReasonTextNotScrambled = 195, ReasonScript = 196, ReasonJsonLd = 197,
                     ReasonStyle = 198, ReasonComment = 199, ReasonAnchorLineBreak = 200,
                     ReasonBlanksAroundEquals = 201, ReasonSingleQuoted = 202,
                     ReasonLinkElement = 203, ReasonAreaElement = 204, ReasonFormAction = 205,
                     ReasonOtherLinkShape = 206, ReasonMailtoOnly = 207, ReasonAfterCharacter = 208,
                     ReasonPageStart = 209, ReasonFormValue = 210;
inline constexpr int AllAddressesOption = 211;
// Why a file could not be read or replaced (see FileError and PageEncoding).
inline constexpr int NounPage = 212, NounFileList = 213, FolderNotWritable = 214,
                     LeftUnchanged = 215, IsReadOnly = 216, NotRegularFile = 217,
                     ChangedSinceRead = 218, OwnerNotKept = 219, AttributesNotKept = 220,
                     LargerThan = 221, CannotBeReadAs = 222, DeclaredEncodingUnreadable = 223,
                     DoesNotWriteBackTheSame = 224, WouldBeReadAs = 225, CannotBeWrittenAs = 226,
                     NotEnoughMemoryForPage = 227, HardLinkBroken = 228;
// The system's reasons for the commonest error numbers (systemErrorText).
inline constexpr int FirstSystemError = 229, LastSystemError = 250;
inline constexpr int ReasonNotUtf8 = 251;
// Why a page could not be replaced, continued.
inline constexpr int LockedByAnother = 252, ChangedPageTooLarge = 253;
// Once why the WebAssembly builds left a page alone; no longer shown, since they read every
// encoding, but kept so that every id holds a text.
inline constexpr int NotReadByWebAssembly = 254;
// The web app (web/): its own captions, the results of a run in a browser, the language choice.
inline constexpr int WebTagline = 255, AddFolder = 256, DropPagesHere = 257,
                     OpenFolderInPlace = 258, DownloadZip = 259, LanguageChoice = 260,
                     Details = 261, UrlTargets = 262, HttpsLikeHttp = 263, Pages = 264,
                     SingleStrings = 265, Results = 266, WritingIntoFolder = 267,
                     PagesWritten = 268, ChangedPages = 269, CannotWriteFolders = 270,
                     PageNotWritten = 271, LoadingEngine = 272, TestModeNothingWritten = 273,
                     Copied = 274, EnglishName = 275, GermanName = 276, NothingToDownload = 277,
                     FolderReadOnly = 278, EngineNotLoaded = 279, OpenedAsFile = 280;
// The row of a page that could not be read or written, beside the missing file's.
inline constexpr int FailedFile = 281;
inline constexpr int SamePathListed = 282, NotASeed = 283, EngineStoppedOnPage = 284,
                     WasmRefused = 285, EngineFilesNotLoaded = 286, PackingZip = 287,
                     ZipNotMade = 288;
// The audit, continued.
inline constexpr int ReasonLiteralText = 289;
// The protection levels against harvesters that parse the page: the options, and what each
// does and costs.
inline constexpr int ProtectLinksOption = 290, ProtectTextOption = 291, ProtectLinksHint = 292,
                     ProtectTextHint = 293;
// The audit's readers that decode references, continued.
inline constexpr int ReasonTextWithoutBreakPlace = 294;
// The audit's readers that decode references: their reasons and where their advice points.
inline constexpr int ReasonLinkNotProtected = 300, ReasonTextNotProtected = 301,
                     ReasonTextAfterCharacterNotProtected = 302,
                     ReasonTextAtPageStartNotProtected = 303, ReasonJoinedText = 304,
                     ReasonAttributeValue = 305, AdviceProtectLinksCommandLine = 306,
                     AdviceProtectLinksAllLinksCommandLine = 307,
                     AdviceProtectTextCommandLine = 308,
                     AdviceProtectTextAllAddressesCommandLine = 309, AdviceTickOption = 310,
                     AdviceTickTwoOptions = 311;
} // namespace str

} // namespace veilpost
