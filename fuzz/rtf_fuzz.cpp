// Any bytes through the line-file readers: no crash, no hang, what is written reads back, and the
// RTF reader's fast path agrees with its general path.

#include "codepage.h"
#include "line_list.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace kvelar;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Writing lines and parsing the result gives the same lines, whatever bytes they hold.
void roundTrip(const Lines& lines)
{
    check(text::parse(text::writeRtf(lines)) == lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    bool lossless = true;
    const Lines rtf = text::parseRtf(bytes, &lossless);
    roundTrip(rtf);
    // The reader's fast path for 1251 body text (each way of gathering a chunk's characters) and its
    // general path read every input alike.
    bool generalLossless = true;
    check(text::detail::parseRtfGeneral(bytes, &generalLossless) == rtf);
    check(generalLossless == lossless);
    for (const auto gather :
        { text::detail::RtfGather::Bytes, text::detail::RtfGather::Shuffle, text::detail::RtfGather::Wide }) {
        bool gatherLossless = true;
        check(text::detail::parseRtfGathering(bytes, gather, &gatherLossless) == rtf);
        check(gatherLossless == lossless);
    }
    // As a file is read: in pieces cut just after line breaks (here after every one).
    text::RtfPieces pieces;
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            pieces.add(bytes.substr(from, i + 1 - from));
            from = i + 1;
        }
    pieces.add(bytes.substr(from));
    bool piecesLossless = true;
    check(pieces.finish(&piecesLossless) == rtf);
    check(piecesLossless == lossless);

    const Lines plain = text::parsePlain(bytes);
    for (const auto& line : plain)
        check(line.find_first_of("\r\n") == std::string::npos);
    roundTrip(plain);

    check(text::parse(bytes) == (text::isRtf(bytes) ? rtf : plain));

    LineList list;
    list.setLines(rtf);
    for (int i = -1; i <= list.count(); ++i)
        check(list.line(i).size() <= text::kMaxLineLength);

    const std::string utf8 = cp1251::toUtf8(bytes);
    check(cp1251::isValidUtf8(utf8));
    check(cp1251::fromUtf8(utf8) == bytes);
    return 0;
}
