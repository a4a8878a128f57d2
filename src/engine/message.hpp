// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the player reads, in two languages at once: the game's own (Spanish, as its templates
// and its code write it) and the player's. A label keeps the first, which is part of the
// battle's state and the same whatever the player speaks, and shows the second.
//
// A message is a run of parts. A sentence part is looked up in the catalogue as a whole and
// then has its blanks filled: "{}" takes the next value, "{0}" ... "{9}" a given one, so that a
// translation may put them in its own order. A literal part (a number, a name) reads the same
// in every language.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Message {
public:
    Message() = default;
    // Said as it stands, in every language.
    Message(std::string literal);  // NOLINT: numbers and names turn into messages freely
    Message(const char* literal) : Message(std::string(literal)) {}

    // A sentence of the catalogue, with the values for its blanks.
    static Message said(std::string sentence, std::vector<Message> values = {});

    Message& operator+=(const Message& m);
    friend Message operator+(Message a, const Message& b) { return a += b; }

    // In the game's own language: what the battle keeps.
    std::string source() const;
    // In the player's language, as the catalogue gives it now.
    std::string shown() const;
    bool empty() const;
    bool operator==(const Message&) const = default;

private:
    struct Part {
        std::string text;  // the sentence, or the literal
        std::vector<Message> values;
        bool sentence = false;
        bool operator==(const Part&) const = default;
    };
    std::vector<Part> parts_;
    void append(std::string& out, bool translated) const;
};

// The player's language: the catalogue that turns the game's sentences into it. Without one,
// every sentence shows as written (the headless runner, the tests, a game in Spanish).
namespace language {
using Catalogue = std::function<std::string(const std::string& sentence)>;
// Puts a language in place: its code and its catalogue (an empty one for the game's own), and
// so changes every text on screen.
void set(std::string code, Catalogue c);
// The code of the language in place; empty for the game's own.
const std::string& code();
// The sentence in the player's language; as it stands when the catalogue has no translation.
std::string translate(const std::string& sentence);
// Goes up each time the language changes: whoever keeps a translation asks for it again.
std::uint64_t generation();
}  // namespace language

// Fills a sentence's blanks with `values` ("{}" in turn, "{N}" by place); a blank with no
// value stays as written.
std::string fill(const std::string& sentence, const std::vector<std::string>& values);

namespace detail {
template <class T>
Message as_message(const T& v) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) return Message(std::to_string(v));
    else return Message(v);
}
}  // namespace detail

// A sentence of the game, marked so that the catalogue's extraction finds it:
//   _("Oleada {} / {}", ola, total)
template <class... A>
Message _(const char* sentence, const A&... values) {
    return Message::said(sentence, {detail::as_message(values)...});
}

// Marks a sentence for the catalogue where it cannot be said yet (a table of constants);
// whoever shows it says it with Message::said.
constexpr const char* N_(const char* sentence) { return sentence; }

}  // namespace engine
