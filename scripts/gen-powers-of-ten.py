#!/usr/bin/env python3
"""Prints the power-of-ten tables of calc/power_of_ten.cpp.

Each entry is the 80-bit extended value nearest the exact power (64-bit
significand, ties to even), found with Python's exact integers, written as
its bit pattern (sign and biased exponent, significand) so that no decimal
or binary rounding of the compiler is involved.
"""


def nearest_extended(k):
    """(significand, exponent) with 10**k == significand * 2**exponent rounded."""
    exact = 10**k
    shift = max(exact.bit_length() - 64, 0)
    significand, rest = divmod(exact, 1 << shift)
    half = (1 << shift) >> 1
    if shift and (rest > half or (rest == half and significand & 1)):
        significand += 1
        if significand == 1 << 64:
            significand >>= 1
            shift += 1
    # Normalise so that bit 63 is the integer bit.
    while significand < 1 << 63:
        significand <<= 1
        shift -= 1
    return significand, shift


def literal(k):
    significand, exponent = nearest_extended(k)
    return "rtl::Extended::FromBits(0x%04X, 0x%016X)" % (exponent + 63 + 16383, significand)


def table(name, size, comment, power):
    lines = ["// %s" % comment, "constexpr rtl::Extended %s[%d] = {" % (name, size)]
    for i in range(size):
        lines.append("    %s,  // 1e%d" % (literal(power(i)), power(i)))
    lines.append("};")
    return "\n".join(lines)


def main():
    print(table("kPowerOfTenLow", 32, "10^i", lambda i: i))
    print()
    print(table("kPowerOfTenMiddle", 16, "10^(32*j); entry 0 is never applied", lambda j: 32 * j))
    print()
    print(table("kPowerOfTenHigh", 10, "10^(512*m); entry 0 is never applied", lambda m: 512 * m))


if __name__ == "__main__":
    main()
