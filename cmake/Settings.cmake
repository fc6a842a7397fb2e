# Every address and key that the program fixes is a cache variable; the defaults point at the demo site
# in demo/, served on 127.0.0.1, so a fresh build runs with no outside network.
set(CLT_DEMO_PORT 18650 CACHE STRING "Port of the local demo site")
set(_site "http://127.0.0.1:${CLT_DEMO_PORT}")

# A setting that still holds a demo-site default (of whatever port) follows the demo port; one set by
# hand to anything else stays as it is.
function(clt_follow_demo_port name pattern new_value)
    if(DEFINED CACHE{${name}} AND "${${name}}" MATCHES "${pattern}")
        set_property(CACHE ${name} PROPERTY VALUE "${new_value}")
    endif()
endfunction()
foreach(pair CLT_INFO_PAGE_URL=/info.txt CLT_LINK_NEWS_URL=/news.txt CLT_UPDATE_PAGE_URL=/update.txt
             CLT_MUSIC_PAGE_URL=/default.html CLT_FILE_HOST_URL= CLT_PRODUCT_SITE_URL=/
             CLT_VISIT_COUNTER_URL=/counter.html CLT_CONNECTIVITY_TEST_URL=/connect.txt)
    string(REPLACE "=" ";" _parts "${pair}")
    list(GET _parts 0 _name)
    list(LENGTH _parts _count)
    set(_path "")
    if(_count GREATER 1)
        list(GET _parts 1 _path)
    endif()
    string(REPLACE "." "\\." _path_pattern "${_path}")
    clt_follow_demo_port(${_name} "^http://127\\.0\\.0\\.1:[0-9]+${_path_pattern}$" "${_site}${_path}")
endforeach()
foreach(_name CLT_SHARE_SINA_HOST CLT_SHARE_TENCENT_HOST CLT_SHARE_QQ_HOST)
    clt_follow_demo_port(${_name} "^127\\.0\\.0\\.1:[0-9]+$" "127.0.0.1:${CLT_DEMO_PORT}")
endforeach()

set(CLT_INFO_PAGE_URL "${_site}/info.txt" CACHE STRING "Remote info page (stored enciphered)")
set(CLT_INFO_ADDRESS_KEY "qq2718281828" CACHE STRING "Key of the info-page address cipher: qq and ten digits")
set(CLT_LINK_NEWS_URL "${_site}/news.txt" CACHE STRING "Link bar and news page")
set(CLT_UPDATE_PAGE_URL "${_site}/update.txt" CACHE STRING "Update page")
set(CLT_MUSIC_PAGE_URL "${_site}/default.html" CACHE STRING "Online music page")
set(CLT_FILE_HOST_URL "${_site}" CACHE STRING "File host serving /file-ID.html and /down-ID.html")
set(CLT_PRODUCT_SITE_URL "${_site}/" CACHE STRING "Product site")
set(CLT_VISIT_COUNTER_URL "${_site}/counter.html" CACHE STRING "Visit counter page")
set(CLT_CONNECTIVITY_TEST_URL "${_site}/connect.txt" CACHE STRING "Page read by the connectivity test")
set(CLT_SHARE_SINA_APPKEY "2992571369" CACHE STRING "App key sent to the Sina Weibo share page")
set(CLT_SHARE_TENCENT_APPKEY "5d41402abc4b2a76b9719d911017c592" CACHE STRING
    "App key sent to the Tencent Weibo share page: 32 lower-case hexadecimal digits")
# Hosts (host[:port]) of the three share endpoints; the demo site stands in for them.
set(CLT_SHARE_SINA_HOST "127.0.0.1:${CLT_DEMO_PORT}" CACHE STRING "Host of the Sina Weibo share endpoint")
set(CLT_SHARE_TENCENT_HOST "127.0.0.1:${CLT_DEMO_PORT}" CACHE STRING "Host of the Tencent Weibo share endpoint")
set(CLT_SHARE_QQ_HOST "127.0.0.1:${CLT_DEMO_PORT}" CACHE STRING "Host of the QQ share widget")
set(CLT_UPDATE_PUBLIC_KEY "" CACHE STRING "minisign public key (base64 line) that signs downloaded builds; empty: the build folder's demo key")
set(CLT_ZIP_MAX_ENTRIES 20000 CACHE STRING "Most entries a resource pack may hold")
set(CLT_ZIP_MAX_TOTAL_BYTES 1073741824 CACHE STRING "Most bytes a resource pack may unpack to")
set(CLT_HTTP_MAX_BODY_BYTES 268435456 CACHE STRING "Largest body the whole-file reader keeps")
