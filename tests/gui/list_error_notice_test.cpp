// The status bar's words for a failed list page: the transport failures the
// HTTP client words in English, and the known refusals, become the window's
// bilingual message and hint; the list's own other answers stay as sent.
#include "gui/lista/list_error_notice.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(ListErrorNotice, KnownFailuresInBothLanguagesOthersAsSent) {
    struct Case {
        const char* error;
        const char* es;
        const char* en;
    };
    const Case cases[] = {
        {"the list: Couldn't connect to server", "No se pudo conectar con la lista de servidores. Revisa tu conexión a internet.",
         "Can't reach the server list. Check your internet connection."},
        {"the list: Timeout was reached", "No se pudo conectar con la lista de servidores. Revisa tu conexión a internet.",
         "Can't reach the server list. Check your internet connection."},
        {"", "No se pudo conectar con la lista de servidores. Revisa tu conexión a internet.",
         "Can't reach the server list. Check your internet connection."},
        {"refused: the list said 503: busy", "La lista de servidores está ocupada. Prueba de nuevo en un momento.",
         "The server list is busy. Try again in a moment."},
        {"refused: the list said 429: slow down", "Demasiados intentos. Espera unos minutos.",
         "Too many attempts. Wait a few minutes."},
        // The list's own words, and a capitalised text that is none of the
        // known fragments.
        {"refused: the list said 400: bad page", "refused: the list said 400: bad page",
         "refused: the list said 400: bad page"},
        {"The list said 503", "The list said 503", "The list said 503"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(list_error_notice(c.error, true), c.es);
        EXPECT_EQ(list_error_notice(c.error, false), c.en);
    }
}

}  // namespace
}  // namespace kalv
