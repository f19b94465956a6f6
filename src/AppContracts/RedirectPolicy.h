#pragma once

namespace AppContracts {

// What an execution does with redirects.
struct RedirectPolicy
{
    enum class Kind {
        sameOriginOnly, // follow only targets with the draft URL's origin, at most `max` in all
        none,           // follow none: the redirect response itself is the result
    };

    Kind kind = Kind::none;
    int max = 0; // meaningful for sameOriginOnly only

    static constexpr RedirectPolicy sameOriginOnly(int max) { return {Kind::sameOriginOnly, max}; }
    static constexpr RedirectPolicy none() { return {Kind::none, 0}; }

    friend bool operator==(const RedirectPolicy &, const RedirectPolicy &) = default;
};

} // namespace AppContracts
