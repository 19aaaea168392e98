// Display texts of network errors. A Socket error keeps only the system's
// text, taken when it is made, so the value stays a plain comparable record.
#include "net/errors.hpp"

namespace kalv {

NetError NetError::socket(std::error_code error) {
    return NetError(NetErrorKind::Socket, error.message());
}

NetError NetError::message(std::string text, std::optional<std::uint64_t> line,
                           std::optional<std::uint64_t> column) {
    NetError e(NetErrorKind::Message, std::move(text));
    if (line && column) {
        e.line_ = line;
        e.column_ = column;
    }
    return e;
}

std::string NetError::display() const {
    switch (kind_) {
        case NetErrorKind::Other:
            return text_;
        case NetErrorKind::Socket:
            return "This system's network refused Kalv's socket: " + text_;
        case NetErrorKind::Tls:
            return "tls: " + text_;
        case NetErrorKind::Key:
            return "key: " + text_;
        case NetErrorKind::Protocol:
            return "protocol: " + text_;
        case NetErrorKind::Refused:
            return "refused: " + text_;
        case NetErrorKind::Message:
            if (line_ && column_)
                return "message: " + text_ + " at line " + std::to_string(*line_) + " column " +
                       std::to_string(*column_);
            return "message: " + text_;
    }
    return text_;
}

}  // namespace kalv
