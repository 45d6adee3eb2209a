#pragma once
// UTF-8 text held as a sequence of characters, so that it can be measured, cut and spliced by
// character position rather than by byte.
#include <cstddef>
#include <string>
#include <vector>

namespace tern {
namespace StringUtils {

class StringUTF8 {
public:
    // One character: the complete UTF-8 byte sequence of one code point (1 to 4 bytes).
    struct CharUTF8 {
        std::string _bytes;
    };
    using CharUTF8Store = std::vector<CharUTF8>;

    StringUTF8() = default;
    // Ill-formed text logs "Bad utf-8 set string: %s" and leaves the string empty.
    explicit StringUTF8(const std::string& newStr);

    // Replaces the whole content. Only the text before the first zero byte is taken; ill-formed
    // text logs "Bad utf-8 set string: %s" and leaves the string empty.
    void replace(const std::string& newStr);

    // Number of characters, not bytes.
    std::size_t length() const { return _characters.size(); }
    std::string getAsCharSequence() const;
    const CharUTF8Store& getString() const { return _characters; }

    // Removes the character at pos; false (and no change) when pos is not below length().
    bool deleteChar(std::size_t pos);
    // Inserts the characters of insertStr before pos (pos == length() appends); false when pos is
    // past length(). Ill-formed text is logged as by replace and inserts nothing.
    bool insert(std::size_t pos, const std::string& insertStr);
    bool insert(std::size_t pos, const StringUTF8& insertStr);

private:
    CharUTF8Store _characters;
};

}  // namespace StringUtils
}  // namespace tern
