// SPDX-License-Identifier: GPL-3.0-or-later
// The C library's MD5-crypt answers with an empty salt (the 22 characters
// after "$1$$"), frozen so that a run without crypt(3) (the Windows build)
// checks the same answers; the Linux run derives every one anew.
#pragma once

#include <cstddef>
#include <string>

namespace tamrix::test {

// `unit` repeated up to `length` bytes, so long passwords stay short here.
struct KnownCrypt {
    // Read as a C string, so it ends at its first zero byte and cannot hold one itself. Bytes
    // above 0x7f pass through unchanged, with no character set applied.
    const char* unit;
    // Length of the whole password in bytes, not a number of repeats: "pass" with 31 is seven full
    // copies followed by "pas". A length equal to the unit's own size gives the unit just once.
    std::size_t length;
    // Holds no "$1$$" prefix, so a full crypt string has to lose its first four characters before
    // it is compared. The 128 bits of the digest take 21 characters of 6 bits and a last one with
    // the 2 bits left over, which is why each answer ends in one of ".", "/", "0" or "1".
    const char* hash;
};

// The unit may be empty only when n is 0: the loop ends by the string growing, and an empty unit
// adds nothing. With n at 0 the loop does not run and the result is empty, as the first table
// entry needs.
inline std::string Repeat(const std::string& unit, std::size_t n) {
    std::string s;
    while (s.size() < n) s += unit;
    // Whole units may overshoot the length, so the surplus is cut here. For "0123456789" and 16
    // the loop stops at 20 bytes, and the cut leaves "0123456789012345".
    return s.substr(0, n);
}

// Tests and the lookup below both get the password from here, so the bytes that are hashed and the
// bytes that are searched for cannot drift apart.
inline std::string PasswordOf(const KnownCrypt& k) { return Repeat(k.unit, k.length); }

// Passwords around the 16-byte digest and 64-byte block lengths, long ones,
// blanks and 8-bit bytes, and those the configuration tests use.
inline const KnownCrypt kCryptPasswords[] = {
    {"", 0, "qRPK7m23GJusamGpoGLby/"},
    {"x", 1, "LP5.V3ajGqHDdXW6XwZQy."},
    {"abc", 15, "VB/kaxYVmcZFoVmZWMt0L0"},
    {"0123456789", 16, "3nFd3yXgpAbdZ5bOmW.Po/"},
    {"Q", 17, "n7BiK30bU16mOtpSa9adr1"},
    {"pass", 31, "NPp0j9k9.m.Q/QUdEL.Q40"},
    {"pass", 32, "VTE4N4p/WWQgTICW21esr1"},
    {"word", 33, "SA7q7bWYqp9oneaTdjzmp/"},
    {"hunter2", 48, "mqYIgHWh.JKZTS.JKaxeY."},
    {"hunter2", 63, "oMpxVO7e6PrRz6cnToPnD0"},
    {"hunter2", 64, "YZ0FGu6diBWnG34xqhpvu0"},
    {"hunter2", 65, "12zNMeRLHThYEz.56/AwV0"},
    {"The quick brown fox. ", 500, "UTZ0QlXB0KYVwmb5Sjra91"},
    {"password", 8, "I2j0X1OdzLINd5taQLwmd9"},
    {"  blanks around  ", 17, "9zDyxThpB/MlEtIpYjkDi."},
    {"\t tab and blank", 15, "3nH4v.b8AzjftW7CkZbrw1"},
    {"caf\xe9 \xff\x80\xa0", 8, "3gB3FlR650JHrgYnZQiEe/"},
    {"\xc3\xa9t\xc3\xa9", 6, "baPfVJi5GSjjqjlKWz3HR."},
    {"secret", 6, "ysVNzQc4CTMkp5daOdZ.3/"},
    {" pass word ", 11, "RF2natYctypqcLKpvAQdw1"},
    {"pass word", 9, "jJtdJ/Tlr.pylZQFemrPm0"},
};

// The password of every length n from 0 to 140: byte i is 'a' + (i + 1) % 26.
// Covers the switch between the laid-out rounds and the general ones.
inline std::string LengthPassword(std::size_t n) {
    std::string pw;
    // The letters start at 'b' and wrap after 'z': i = 0 gives 'b', i = 24 gives 'z', i = 25 gives
    // 'a' and i = 26 gives 'b' again. Length 3 is therefore "bcd", and each password is the
    // beginning of every longer one. Changing this formula invalidates the answers in the table
    // below, except the one for length 0.
    for (std::size_t i = 0; i < n; ++i) pw += static_cast<char>('a' + (i + 1) % 26);
    return pw;
}

// The index is the password length, so the order of the entries carries meaning: entry 3 answers
// for "bcd". An entry put in or taken out in the middle shifts the later ones to wrong lengths.
// The fixed size makes the compiler reject a surplus entry, while a missing one leaves a null
// pointer at the end, which the lookup below checks for.
inline const char* const kCryptByLength[141] = {
    "qRPK7m23GJusamGpoGLby/",  // 0
    "cjVISGAaW0qgokZiXVlfA.",  // 1
    "NHLJrAHZhRS4XKifo6O5.0",  // 2
    "NKtYobygTOwlI4pugGXxU0",  // 3
    "Ardxa8nriwbcX14kvd1UL.",  // 4
    "jiJVJDmnQDAbXCVTUAjl81",  // 5
    "ikOoYaid1pWdmAVAxxKf81",  // 6
    "mUaCjjsN6rsz7cZCTOMRF/",  // 7
    "F/gttzyJ3BiS.ksbRaWKt.",  // 8
    "bIzNcmqEFt2aFDkWS1dvh0",  // 9
    "Yp1EjNMrBQK9DtD2BGQru/",  // 10
    "uz4QF4hipfwsF9HcCNIdq1",  // 11
    "/9zv36ZrtBq0ZfSfwz2GV.",  // 12
    "bpc3qluEDWDhTxQsgXA6h1",  // 13
    "biGMZtOjgB4jJUxwhRLXY/",  // 14
    "yQVrVelRLYqKGyu1oiBnp/",  // 15
    "g69Oz61FHp4Zlypqf5xTL1",  // 16
    "CRPqmE9kz1yHbcCi4Hubz.",  // 17
    "iMG7rIvxKqGKjsfPIopF90",  // 18
    "xAmmVRKgFlgCV5rLauRuh1",  // 19
    "nEZFKGC2JAk1hxcE5kK5j.",  // 20
    "x.QnMQrPMmzLCCSMxHY200",  // 21
    "zSyFSDTAPLY4AuMa0xg8j.",  // 22
    "jPFx6tZ1WC..JC1bDX8xL0",  // 23
    "QNurIDiM6f5EXfjEN3S2N0",  // 24
    "uVD0GWkw/3eUX2hu2NTMp/",  // 25
    "dzi6rdNOY6UEB.uw.RTnF.",  // 26
    "q7wNwOfprXQVyTGHVgZaz0",  // 27
    "2pT0JF4ws0vYgS37KNFT.0",  // 28
    "zjC5wRPzxDlFlG4LW9Xpv.",  // 29
    "..0cl1WGc5G0uC4FGxSwp1",  // 30
    "LvlWS3l0V5xg0E.UbmaOQ.",  // 31
    "QVtNlpVNrRX4ZpthYdegO0",  // 32
    "f2j8cDTr6Ezp5whk3YiIN.",  // 33
    "bgJPMdt/CPxIBxHrgfwo./",  // 34
    "WxKDKjC8e.k2FkBlH64K21",  // 35
    "4Kr3hn74xmSG.wM2mS9.5/",  // 36
    "Hb3ZNKhvX.dQ7gfMoHeKA1",  // 37
    "9cyfmuDrh0nJMP4jAlD.Z/",  // 38
    "Gv1fgeFvvGTdAwLuXVX5Z/",  // 39
    "EKujAUEOAIzMDgGYofwDk/",  // 40
    "mWtdkY7cqxR3B2xxDbVEd0",  // 41
    "w1WFkIcP8jv/z3ySY/DRF1",  // 42
    "6z7UCYDNHFfTwMoV4Nyt2/",  // 43
    "VPh7SV.9vEXZLlYegAuZU.",  // 44
    "3yApoZS/Wu.PLErYL0a9g/",  // 45
    "/AnYgToza4qx0HF7CWJE0/",  // 46
    "U5TzksOz0ELlHBUFErkx9.",  // 47
    "Pa226rT36ruI82GTDFmPs.",  // 48
    "YfKG0ktT2KJONzz09Aghw0",  // 49
    "7QBCm/XEzmolNMeDCjqxx1",  // 50
    "Ii.WsQe/8LYLJpD8HG8.G0",  // 51
    ".itEn/6k2iNVmDwotYrmM.",  // 52
    "Ldh4Z8RndZq47FS1HTFU0/",  // 53
    "m.WmApf/8rqLvS3OLOxAp1",  // 54
    "6cacgKTYqv35borflV6PV1",  // 55
    "kTtO5nKTpsg1cm6lFq7fY.",  // 56
    "P/VbFQRDkAwIkHKMBXIwl/",  // 57
    "3zD7hjN22J9sB9XVpiam30",  // 58
    "sQskP56l2SUpO1C3L5KpQ0",  // 59
    "ji1o6ZVdq..60znDlC0kM0",  // 60
    "q3HzwTimqSaJOAIT1CYqM0",  // 61
    "egJT4qy9e3/ZIqkMTd6LR0",  // 62
    "BBWiE83qaoZptNdYLiHu/0",  // 63
    "rQ462Un3RZzTA9IMnz9J20",  // 64
    "DEEmD.ND0dsfNta1pDoWF1",  // 65
    "5jvTJOsz8pBHErapS3M7q/",  // 66
    "zjAHE72iy0eFJXU58TpQP/",  // 67
    "IvwuZbJLKtYI/4TNTIIzy1",  // 68
    "XMiweb3.ygHEGvcyU5mNn1",  // 69
    "5egUNQ51kpKDlcmiYKSvf0",  // 70
    "B7yFubLRwPGFVde/D57vS1",  // 71
    "E2GpKZ7w1wyq0AnzJsi381",  // 72
    "wDNHyg8O51E7ZOTK4ABZy/",  // 73
    "NX1ZTiGfMKlXluUWyn6Sk0",  // 74
    "FNv04p7ZNqoSmYJb9GaFV/",  // 75
    "Cei3PgfbB9VQwQuG/7Dsw.",  // 76
    "lSmVPCa01TkbXBLMcSzke1",  // 77
    "USUh3Plsa0IiJbQ1k7MDC/",  // 78
    "HeUdeMC.5OeavqWU.Amy51",  // 79
    "DKP1B/XE0TdpNNnaxyTHm.",  // 80
    "MCr0bByrzjQPRZJLm/XB10",  // 81
    "s7GnPSMD8y/CdKByaby990",  // 82
    "mNkHT.nNNqV5Z9wkDCX6u.",  // 83
    "Ur72lq/llYjPlfFmImU02/",  // 84
    "NUVz7/gVF1Fr/WVbQ2w1j.",  // 85
    "kyNSo.3g.uIWBCvyFlE7B1",  // 86
    "Cs6vzzp8Q.8D91H6Dg/T..",  // 87
    "qk7eG83JdUC1/lrgC53wL/",  // 88
    "Rq/UlHLfDdKW6OQgdxhmN.",  // 89
    "M1p/XcACbsIGXbUgqv5EH1",  // 90
    "MtKo5dSNAuP3H.LfMoOGi.",  // 91
    "OQRZ5x2oC7gswWKrl5X7f0",  // 92
    "VayNYpu9s30cfLMVQuTsa0",  // 93
    "XQcF03lyex6SG4F1ZLgm4/",  // 94
    "cO9DA/fnFBgt3WcGsNhWx/",  // 95
    "xKr0nGkWU0daCAObC/d/41",  // 96
    "pJNwkqaKJr7tiZOo2A1Uu0",  // 97
    "hwcvXpcRpexgvPY.aWcs70",  // 98
    "P8q3pQrzD.tp6Cp15rGdk/",  // 99
    "WAiAhXemzmgbvwDbN9r9P.",  // 100
    "IxYU/JCn0aimv64EVZOwJ1",  // 101
    "azvSFbRB0j3ee.hlm9DsD.",  // 102
    "XE5uJVj0oAU0Fk4o4TbbM1",  // 103
    ".4Sh4TKKBYq3lVwk/1o3t.",  // 104
    "hNIZldU0MU8vVd29uhNip.",  // 105
    "A6RwiGVmRzmeVxw742wk60",  // 106
    "/GQPr9IkTD2ggoNuV11Im1",  // 107
    "ant1wDKCtrkniELXcop.t.",  // 108
    "eEvt5Nox5xqEU9gixybOm1",  // 109
    "2L8je7F2aGYRTLHv0Kg7J/",  // 110
    "jDLCJPXEg3HGlNbMNjp601",  // 111
    "qh0R.l5TkqLbjHZS7SqID0",  // 112
    "U1jpC20fUwlOQXA03ljgC1",  // 113
    "xGzGr.urZQMRH/wlWmoAq0",  // 114
    "8PBWbTptxthvpWNgOQoru0",  // 115
    "bticWbKGf95.FuLBlRtxL/",  // 116
    "YPCtCMpE8mpQCZ4IpCG/b1",  // 117
    "NWHo/KuloNCBBhlHhf97F/",  // 118
    "aJli0zrjboisTQSUwNoiH/",  // 119
    "oeRwudD6W907arrtlu.Ur.",  // 120
    "tyzchLxsYpEoM1WZGYbTi/",  // 121
    "FQWmWXmjhTGJTxVy7U1/Q.",  // 122
    "8JGxhPXK.c81n.NAbr46t/",  // 123
    "dbUpnXN0u4C0qUwqwmBpg0",  // 124
    "TsyNYpi/zk0ZWReeMEmaY1",  // 125
    "Vs/B/VKuzNm4w3vT4BK5Y1",  // 126
    "2Fx7BhXhkZIJ/Ys1RodON0",  // 127
    "K.ve0jsKPFV8wRK65n8du.",  // 128
    "CchI3AWxJjXtDCmc/fVQv1",  // 129
    "4iRDZDTBwaCFdw9ZOuMf90",  // 130
    "Np5bhXAatJ1KVJ/VSFDSr/",  // 131
    "bDp6KkTC.MjiSeIA2NNqX.",  // 132
    "0xjTPKv1c2DYow7HJ5kwu.",  // 133
    "Ij1SEYFBfb.DqNZSfCUQq0",  // 134
    "c1NyImvFKoum2MsvyQmDJ1",  // 135
    "MOnK3iV73UuSEXOK4zmkZ/",  // 136
    "nYN/P7pM/zT2rchqhek0X/",  // 137
    "Bc7xoofa2sPuKiRrFiLA7.",  // 138
    "f89qNcDze6coctZ0gyajA/",  // 139
    "4Ov6DTpBl./xA.NMhsmlj0",  // 140
};

// The frozen answer for a password of either table; empty when it has none.
inline std::string KnownCryptOf(const std::string& password) {
    // This table is searched first and the first match wins. The empty password is in both tables,
    // with the same answer, so the order does not change the result. Each candidate is built anew
    // and compared as a whole, which is slow but fine for tables this small.
    for (const auto& k : kCryptPasswords)
        if (PasswordOf(k) == password) return k.hash;
    // Only the round in which n equals the password's length can match, as LengthPassword(n) is n
    // bytes long. The bound has to follow the size of kCryptByLength. The null check comes before
    // the conversion to std::string, which must not be given a null pointer.
    for (std::size_t n = 0; n < 141; ++n)
        if (LengthPassword(n) == password && kCryptByLength[n]) return kCryptByLength[n];
    // No stored answer is empty, so an empty result can only mean that the password is in neither
    // table. A caller has to tell this apart from a wrong hash.
    return {};
}

}  // namespace tamrix::test
