# MakeMht.cmake - packs one HTML page into a single-file web archive (MHTML, RFC 2557).
#
#   cmake -DINPUT=Manual.html -DOUTPUT=Manual.mht -P MakeMht.cmake
#
# Optional:
#   -DLOCATION=<uri>     Content-Location of the page (default: file:///<name of INPUT>)
#   -DSUBJECT=<text>     Subject header (default: the page's <title>, else the file name)
#   -DENCODING=<enc>     quoted-printable (default) or 8bit (a lone CR becomes CR LF there)
#
# The page must be self-contained (inline styles, no images or scripts loaded from elsewhere):
# the archive holds exactly one part, the page itself, as text/html in UTF-8. The MIME
# structure uses CR LF line breaks throughout; with quoted-printable the page's own line breaks
# become CR LF as well and no line is longer than 76 characters. The Date header honours
# SOURCE_DATE_EPOCH, and the boundary is derived from the content, so equal input gives equal
# output.

cmake_minimum_required(VERSION 3.18) # string(HEX)

if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT)
  message(FATAL_ERROR "Usage: cmake -DINPUT=<page.html> -DOUTPUT=<archive.mht> [-DLOCATION=<uri>] "
                      "[-DSUBJECT=<text>] [-DENCODING=quoted-printable|8bit] -P MakeMht.cmake")
endif()
if(NOT EXISTS "${INPUT}" OR IS_DIRECTORY "${INPUT}")
  message(FATAL_ERROR "MakeMht: input page not found: ${INPUT}")
endif()
if(NOT DEFINED ENCODING OR ENCODING STREQUAL "")
  set(ENCODING "quoted-printable")
endif()
if(NOT ENCODING MATCHES "^(quoted-printable|8bit)$")
  message(FATAL_ERROR "MakeMht: ENCODING must be quoted-printable or 8bit, not '${ENCODING}'")
endif()

get_filename_component(_mht_name "${INPUT}" NAME)
if(NOT DEFINED LOCATION OR LOCATION STREQUAL "")
  set(LOCATION "file:///${_mht_name}")
endif()

set(_mht_crlf "\r\n")

# --- A lookup table: lower-case hex byte -> the character itself, for the bytes that
# quoted-printable may leave as they are (33..126 without "=").
foreach(_code RANGE 33 126)
  if(NOT _code EQUAL 61)
    string(ASCII ${_code} _char)
    string(HEX "${_char}" _hex)
    set("_mht_chr_${_hex}" "${_char}")
  endif()
endforeach()

# --- Quoted-printable body (RFC 2045, 6.7) from the file's bytes.
# Every byte outside 33..126 and "=" becomes =XX; a line break (LF or CR LF) becomes CR LF;
# a blank or tab before a line break or at the end is encoded; soft line breaks ("=" CR LF)
# keep every line at 76 characters at most.
# The macros work on the variables of the function below. The text to write is handed over in
# the variable _mht_tok, never as a macro argument: CMake re-reads macro arguments, which would
# misread a backslash or "${" of the page.
macro(_mht_emit _length)
  math(EXPR _mht_next "${_mht_col} + ${_length}")
  if(_mht_next GREATER 75)
    string(APPEND _mht_body "=${_mht_crlf}")
    set(_mht_col ${_length})
  else()
    set(_mht_col ${_mht_next})
  endif()
  string(APPEND _mht_body "${_mht_tok}")
endmacro()

# Writes the pending blank or tab: encoded at the end of a line, as it is elsewhere.
macro(_mht_flush_blank _at_line_end)
  if(NOT _mht_blank STREQUAL "")
    if(${_at_line_end})
      string(TOUPPER "=${_mht_blank}" _mht_tok)
      _mht_emit(3)
    else()
      if(_mht_blank STREQUAL "20")
        set(_mht_tok " ")
      else()
        set(_mht_tok "\t")
      endif()
      _mht_emit(1)
    endif()
    set(_mht_blank "")
  endif()
endmacro()

function(_mht_quoted_printable _file _out)
  file(READ "${_file}" _hex HEX)
  string(REGEX REPLACE "(..)" "\\1;" _bytes "${_hex}")
  set(_mht_body "")
  set(_mht_col 0)
  set(_mht_blank "")   # a pending blank (20) or tab (09), written once we know what follows
  set(_mht_cr OFF)     # a pending CR, which may begin a CR LF
  foreach(_b IN LISTS _bytes)
    if(_b STREQUAL "")
      continue()
    endif()
    if(_mht_cr)
      set(_mht_cr OFF)
      if(_b STREQUAL "0a")
        _mht_flush_blank(ON)
        string(APPEND _mht_body "${_mht_crlf}")
        set(_mht_col 0)
        continue()
      endif()
      _mht_flush_blank(OFF)
      set(_mht_tok "=0D")
      _mht_emit(3)
    endif()
    if(DEFINED _mht_chr_${_b})
      _mht_flush_blank(OFF)
      set(_mht_tok "${_mht_chr_${_b}}")
      _mht_emit(1)
    elseif(_b STREQUAL "0a")
      _mht_flush_blank(ON)
      string(APPEND _mht_body "${_mht_crlf}")
      set(_mht_col 0)
    elseif(_b STREQUAL "0d")
      set(_mht_cr ON)
    elseif(_b STREQUAL "20" OR _b STREQUAL "09")
      _mht_flush_blank(OFF)
      set(_mht_blank "${_b}")
    else()
      _mht_flush_blank(OFF)
      string(TOUPPER "=${_b}" _mht_tok)
      _mht_emit(3)
    endif()
  endforeach()
  if(_mht_cr)
    _mht_flush_blank(OFF)
    set(_mht_tok "=0D")
    _mht_emit(3)
  endif()
  _mht_flush_blank(ON)
  set(${_out} "${_mht_body}" PARENT_SCOPE)
endfunction()

# --- 8bit body: the page's text with its line breaks made CR LF.
function(_mht_eight_bit _file _out)
  file(READ "${_file}" _hex HEX)
  string(REGEX REPLACE "(..)" "\\1;" _bytes "${_hex}")
  list(FIND _bytes "00" _nul)
  if(NOT _nul EQUAL -1)
    message(FATAL_ERROR "MakeMht: ${_file} holds a NUL byte, which 8bit cannot carry; "
                        "use ENCODING=quoted-printable")
  endif()
  file(READ "${_file}" _text)
  string(REPLACE "\r\n" "\n" _text "${_text}")
  string(REPLACE "\r" "\n" _text "${_text}")
  string(REPLACE "\n" "${_mht_crlf}" _text "${_text}")
  set(${_out} "${_text}" PARENT_SCOPE)
endfunction()

# --- Subject: the page title, as an RFC 2047 encoded word when it is not plain ASCII.
function(_mht_subject _text _out)
  string(REGEX REPLACE "[ \t\r\n]+" " " _text "${_text}")
  string(STRIP "${_text}" _text)
  string(HEX "${_text}" _hex)
  # Printable ASCII only (bytes 20..7e) and no "=?": the text can stand as it is.
  if(_hex MATCHES "^(([2-6][0-9a-f])|(7[0-9a-e]))*$" AND NOT _text MATCHES "=\\?")
    set(${_out} "${_text}" PARENT_SCOPE)
    return()
  endif()
  # Otherwise "=?utf-8?Q?...?=" words of at most 75 characters (63 of encoded text), split only
  # between characters (never before a UTF-8 continuation byte), joined by folding white space.
  string(REGEX REPLACE "(..)" "\\1;" _bytes "${_hex}")
  set(_words "")
  set(_word "")
  set(_length 0)
  foreach(_b IN LISTS _bytes)
    if(_b STREQUAL "")
      continue()
    endif()
    if(_b STREQUAL "20")
      set(_piece "_")
    elseif(_b MATCHES "^(3[0-9]|4[1-9a-f]|5[0-9a]|6[1-9a-f]|7[0-9a])$")
      set(_piece "${_mht_chr_${_b}}") # digits and letters
    else()
      string(TOUPPER "=${_b}" _piece)
    endif()
    string(LENGTH "${_piece}" _plen)
    math(EXPR _next "${_length} + ${_plen}")
    if(_next GREATER 54 AND NOT _b MATCHES "^[89ab]")
      list(APPEND _words "=?utf-8?Q?${_word}?=")
      set(_word "")
      set(_next ${_plen})
    endif()
    string(APPEND _word "${_piece}")
    set(_length ${_next})
  endforeach()
  if(NOT _word STREQUAL "")
    list(APPEND _words "=?utf-8?Q?${_word}?=")
  endif()
  list(JOIN _words "${_mht_crlf} " _joined)
  set(${_out} "${_joined}" PARENT_SCOPE)
endfunction()

# --- Subject default: the page's <title>.
if(NOT DEFINED SUBJECT OR SUBJECT STREQUAL "")
  file(READ "${INPUT}" _page LIMIT 65536)
  string(REGEX MATCH "<[Tt][Ii][Tt][Ll][Ee][^>]*>([^<]*)</[Tt][Ii][Tt][Ll][Ee]>" _match "${_page}")
  set(SUBJECT "${CMAKE_MATCH_1}")
  foreach(_entity "&lt;=<" "&gt;=>" "&quot;=\"" "&#39;='" "&amp;=&")
    string(FIND "${_entity}" "=" _eq)
    string(SUBSTRING "${_entity}" 0 ${_eq} _name)
    math(EXPR _eq "${_eq} + 1")
    string(SUBSTRING "${_entity}" ${_eq} -1 _value)
    string(REPLACE "${_name}" "${_value}" SUBJECT "${SUBJECT}")
  endforeach()
  if(SUBJECT STREQUAL "")
    set(SUBJECT "${_mht_name}")
  endif()
endif()
_mht_subject("${SUBJECT}" _mht_subject_header)

# --- The body.
if(ENCODING STREQUAL "quoted-printable")
  _mht_quoted_printable("${INPUT}" _mht_payload)
else()
  _mht_eight_bit("${INPUT}" _mht_payload)
endif()

# --- Boundary: "=_" cannot occur in quoted-printable text; the hash makes a clash with 8bit
# text practically impossible, and it is checked.
file(MD5 "${INPUT}" _mht_hash)
set(_mht_boundary "----=_NextPart_000_Veilpost_${_mht_hash}")
string(FIND "${_mht_payload}" "${_mht_boundary}" _mht_clash)
if(NOT _mht_clash EQUAL -1)
  message(FATAL_ERROR "MakeMht: the page contains the MIME boundary ${_mht_boundary}")
endif()

string(TIMESTAMP _mht_date "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(_n "${_mht_crlf}")
string(CONCAT _mht
  "From: <Saved by Veilpost>${_n}"
  "Snapshot-Content-Location: ${LOCATION}${_n}"
  "Subject: ${_mht_subject_header}${_n}"
  "Date: ${_mht_date}${_n}"
  "MIME-Version: 1.0${_n}"
  "Content-Type: multipart/related; type=\"text/html\"; boundary=\"${_mht_boundary}\"${_n}"
  "${_n}"
  "This is a multi-part message in MIME format.${_n}"
  "${_n}"
  "--${_mht_boundary}${_n}"
  "Content-Type: text/html; charset=\"utf-8\"${_n}"
  "Content-Transfer-Encoding: ${ENCODING}${_n}"
  "Content-Location: ${LOCATION}${_n}"
  "${_n}")
# The CR LF before the closing delimiter belongs to the delimiter (RFC 2046, 5.1.1).
string(APPEND _mht "${_mht_payload}${_n}--${_mht_boundary}--${_n}")

get_filename_component(_mht_dir "${OUTPUT}" DIRECTORY)
if(NOT _mht_dir STREQUAL "")
  file(MAKE_DIRECTORY "${_mht_dir}")
endif()
# Written beside the target and renamed over it, so a build never leaves half an archive.
file(WRITE "${OUTPUT}.tmp" "${_mht}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
