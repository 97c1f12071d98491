#include "codec/MailtoPercentEncoding.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <string>

namespace veilpost {
namespace {

using testing_support::caseName;

struct EncodeCase : testing_support::NamedCase<EncodeCase> {
    std::string target;
    std::string encoded;
};

class MailtoPercentEncodingTest : public testing::TestWithParam<EncodeCase> {};

// The addresses' letters and digits are escaped, nothing else; the escapes come back whole.
TEST_P(MailtoPercentEncodingTest, EncodesTheAddressesAndDecodesThemBack) {
    const EncodeCase& row = GetParam();
    EXPECT_EQ(percentEncodeMailtoAddresses(row.target), row.encoded);
    EXPECT_EQ(percentDecodeMailtoAddresses(row.encoded), row.target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailtoPercentEncodingTest,
    testing::Values(
        EncodeCase{"Address", "mailto:ann@x.org", "mailto:%61%6E%6E@%78.%6F%72%67"},
        EncodeCase{"DigitsAndCapitals", "MAILTO:Bo.2-x_y+z@A1.de",
                   "MAILTO:%42%6F.%32-%78_%79+%7A@%41%31.%64%65"},
        EncodeCase{"SubjectAndBodyStay", "mailto:a@b.c?subject=Hi%20there&body=Mail%20me",
                   "mailto:%61@%62.%63?subject=Hi%20there&body=Mail%20me"},
        EncodeCase{"CcAndBccAreAddresses", "mailto:a@b.c?subject=x&cc=d@e.f&BCC=g@h.i",
                   "mailto:%61@%62.%63?subject=x&cc=%64@%65.%66&BCC=%67@%68.%69"},
        EncodeCase{"ReferenceSeparatesFields", "mailto:a@b.c?subject=x&amp;cc=d@e.f",
                   "mailto:%61@%62.%63?subject=x&amp;cc=%64@%65.%66"},
        EncodeCase{"ToField", "mailto:?to=a@b.c&subject=t", "mailto:?to=%61@%62.%63&subject=t"},
        EncodeCase{"SeveralAddresses", "mailto:a@b.c,d@e.f", "mailto:%61@%62.%63,%64@%65.%66"},
        EncodeCase{"AddressWithEscapesStays", "mailto:a%2Bb@c.d?cc=x%40y.z&bcc=e@f",
                   "mailto:a%2Bb@c.d?cc=x%40y.z&bcc=%65@%66"},
        EncodeCase{"DisplayNameStays", "mailto:Ann%20Lee%20<ann@x.org>?subject=Hi",
                   "mailto:Ann%20Lee%20<%61%6E%6E@%78.%6F%72%67>?subject=Hi"},
        EncodeCase{"AliasWithoutAtSignStays", "mailto:postmaster", "mailto:postmaster"},
        EncodeCase{"NonAsciiStays", "mailto:m\xC3\xBCller@x.de",
                   "mailto:%6D\xC3\xBC%6C%6C%65%72@%78.%64%65"},
        EncodeCase{"FragmentStays", "mailto:a@b.c#top", "mailto:%61@%62.%63#top"},
        EncodeCase{"BlanksBeforeTheScheme", "  mailto:a@b", "  mailto:%61@%62"},
        EncodeCase{"NoMailto", "http://a@b.c/", "http://a@b.c/"},
        EncodeCase{"EmptyAddress", "mailto:", "mailto:"}),
    caseName);

TEST(PercentEncodeMailtoAddresses, EscapesLettersThatReferencesWrote) {
    EXPECT_EQ(percentEncodeMailtoAddresses("mailto:&#97;n&#x6E;@x&#64;y"),
              "mailto:%61%6E%6E@%78&#64;%79");
    // Without ";" a reference stays as the scramble keeps it.
    EXPECT_EQ(percentEncodeMailtoAddresses("mailto:a&#98-@c"), "mailto:%61&#98-@%63");
    // A legacy name without ";" before "=" is text in an attribute value: "&copy=" separates.
    EXPECT_EQ(percentEncodeMailtoAddresses("mailto:a@b?subject=1&copy=2&cc=c@d"),
              "mailto:%61@%62?subject=1&copy=2&cc=%63@%64");
}

// Only an address written as the encoder writes it is decoded: anything else is the page's own.
TEST(PercentDecodeMailtoAddresses, LeavesAddressesItDidNotWrite) {
    for (const char* target :
         {"mailto:%61nn@x.org", "mailto:%6e@%78", "mailto:a%40b.c", "mailto:%2B@%2D",
          "mailto:a@b.c?subject=%41%42", "mailto:a@b?cc=%63%64x", "http://%61@%62.%63/",
          // A page's own encoding of every character.
          "mailto:%6A%6F%61%63%68%69%6D%40%68%74%6D%6C%2E%64%6B", "mailto:%61@%62%2E%63",
          "mailto:%61%2B%62@%63"})
        EXPECT_EQ(percentDecodeMailtoAddresses(target), target) << target;
    // Each address on its own: the encoded one comes back, the other stays.
    EXPECT_EQ(percentDecodeMailtoAddresses("mailto:%61@%62?cc=c%64"), "mailto:a@b?cc=c%64");
}

} // namespace
} // namespace veilpost
