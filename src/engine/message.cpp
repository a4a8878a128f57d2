// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/message.hpp"

#include <utility>

namespace engine {

namespace {

// Keeps text as parts that can be read in two languages: source() as written, shown() through the
// catalogue in place. Both run append, which renders nested values in the same language, then has
// fill put them into the sentence's blanks. The language is shared by the whole process, and its
// generation tells holders of a translation when to ask again.
struct Language {
    std::string code;
    language::Catalogue catalogue;
    std::uint64_t generation = 1;
};

Language& current() {
    static Language l;
    return l;
}

}  // namespace

void language::set(std::string code, Catalogue c) {
    current().code = std::move(code);
    current().catalogue = std::move(c);
    // Goes up even when the same code is set again, since the catalogue may differ.
    ++current().generation;
}

std::string language::translate(const std::string& sentence) {
    const Language& l = current();
    if (!l.catalogue || sentence.empty()) return sentence;
    return l.catalogue(sentence);
}

const std::string& language::code() { return current().code; }

std::uint64_t language::generation() { return current().generation; }

std::string fill(const std::string& sentence, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(sentence.size() + 8 * values.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        const char c = sentence[i];
        if (c == '{' && i + 1 < sentence.size()) {
            // These two starting values mean "no blank here": unless a branch below changes them,
            // the brace is copied as plain text.
            std::size_t which = values.size();
            std::size_t end = 0;
            if (sentence[i + 1] == '}') {
                // Numbered blanks do not move this counter: with values a and b, "{1} {}" gives "b
                // a".
                which = next++;
                end = i + 1;
            } else if (i + 2 < sentence.size() && sentence[i + 1] >= '0' && sentence[i + 1] <= '9' && sentence[i + 2] == '}') {
                which = static_cast<std::size_t>(sentence[i + 1] - '0');
                end = i + 2;
            }
            if (end != 0 && which < values.size()) {
                out += values[which];
                // Resumes after the closing brace. The inserted value is not scanned, so braces
                // inside it stay as they are.
                i = end;
                continue;
            }
        }
        out += c;
    }
    return out;
}

Message::Message(std::string literal) {
    // An empty literal adds no part, so it compares equal to a default Message.
    if (!literal.empty()) parts_.push_back(Part{std::move(literal), {}, false});
}

Message Message::said(std::string sentence, std::vector<Message> values) {
    Message m;
    if (!sentence.empty()) m.parts_.push_back(Part{std::move(sentence), std::move(values), true});
    return m;
}

Message& Message::operator+=(const Message& m) {
    parts_.insert(parts_.end(), m.parts_.begin(), m.parts_.end());
    return *this;
}

void Message::append(std::string& out, bool translated) const {
    for (const Part& p : parts_) {
        if (!p.sentence) {
            out += p.text;
            continue;
        }
        std::vector<std::string> values;
        values.reserve(p.values.size());
        for (const Message& v : p.values) values.push_back(translated ? v.shown() : v.source());
        // Translation comes before filling because the catalogue is asked for the sentence with
        // its blanks still open.
        out += fill(translated ? language::translate(p.text) : p.text, values);
    }
}

std::string Message::source() const {
    std::string out;
    append(out, false);
    return out;
}

std::string Message::shown() const {
    std::string out;
    append(out, true);
    return out;
}

bool Message::empty() const {
    for (const Part& p : parts_) {
        if (!p.text.empty()) return false;
    }
    return true;
}

}  // namespace engine
