// A text written piece by piece into room reserved ahead. QString's own
// appends are calls into Qt that check and grow for every piece, and its
// += of a QStringBuilder reserves twice the capacity whenever the text is
// over half full, copying a long text again and again; here a piece costs
// one comparison, and Qt grows the text only when the room runs out.
#pragma once

#include <QString>
#include <QStringBuilder>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace movrel::sql {

class TextBuffer {
public:
    void Reserve(qsizetype units)
    {
        if (units > text_.size())
            Resize(units);
    }

    // Room for units more, to be written and then committed.
    QChar* Room(qsizetype units)
    {
        if (size_ + units > text_.size())
            Resize(std::max(size_ + units, text_.size() * 2));
        return text_.data() + size_;
    }

    // Everything up to end, in the last room, is written.
    void Commit(const QChar* end) { size_ = end - text_.constData(); }

    void Append(QStringView piece)
    {
        QChar* at = Room(piece.size());
        std::copy(piece.begin(), piece.end(), at);
        size_ += piece.size();
    }

    void Append(QChar unit) { *Room(1) = unit, ++size_; }

    // The pieces must not refer to this text, which may move.
    template <typename A, typename B>
    void Append(const QStringBuilder<A, B>& pieces)
    {
        using Pieces = QConcatenable<QStringBuilder<A, B>>;
        QChar* at = Room(Pieces::size(pieces));
        Pieces::appendTo(pieces, at);
        Commit(at);
    }

    bool IsEmpty() const { return size_ == 0; }

    // The text written; the buffer is empty afterwards.
    QString Take()
    {
        text_.truncate(size_);
        size_ = 0;
        return std::exchange(text_, QString());
    }

private:
    // QString::resize would round a growing text up to a power of two;
    // reserve allocates what is asked.
    void Resize(qsizetype units)
    {
        text_.reserve(units);
        text_.resize(units);
    }

    QString text_;
    qsizetype size_ = 0;
};

}  // namespace movrel::sql
