#!/bin/bash
# Checks the administrative templates with xmllint: each file well-formed, every string and presentation
# the ADMX refers to present in each ADML (and no ADML holding what the ADMX never uses), every
# presentation's control bound to an element of its policy, and both languages naming the same strings.
#   check_templates.sh <folder holding Tarnvik.admx, en-US/ and de-DE/>
set -euo pipefail
dir=${1:?usage: check_templates.sh <PolicyDefinitions folder>}
admx=$dir/Tarnvik.admx
languages=(en-US de-DE)
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

for file in "$admx" "${languages[@]/#/$dir/}"; do
  [[ $file == "$admx" ]] || file=$file/Tarnvik.adml
  xmllint --noout "$file" || fail "$file is not well-formed XML"
done
((failed == 0)) || exit 1

# The values of every attribute of that name, one a line, sorted.
attributes() {  # <file> <xpath of the attributes>
  xmllint --xpath "$2" "$1" 2>/dev/null | sed -E 's/^ *[a-zA-Z]+="([^"]*)"$/\1/' | sort -u
}
# References of a kind: $(string.X) -> X.
references() {  # <file> <kind>
  grep -oE "\\\$\\($2\\.[A-Za-z0-9_]+\\)" "$1" | sed -E "s/^\\\$\\($2\\.(.*)\\)$/\\1/" | sort -u
}
ns='*[local-name()="%s"]'
el() { printf "$ns" "$1"; }

strings_used=$(references "$admx" string)
presentations_used=$(references "$admx" presentation)
[[ -n $strings_used && -n $presentations_used ]] || fail "$admx refers to no strings or presentations"

# Element ids per policy: "<policy> <element id>".
policy_elements=$(
  for policy in $(attributes "$admx" "//$(el policy)/@name"); do
    for id in $(attributes "$admx" "//$(el policy)[@name='$policy']/$(el elements)/*/@id"); do
      echo "$policy $id"
    done
  done
)

first_strings=
for language in "${languages[@]}"; do
  adml=$dir/$language/Tarnvik.adml
  strings=$(attributes "$adml" "//$(el stringTable)/$(el string)/@id")
  presentations=$(attributes "$adml" "//$(el presentationTable)/$(el presentation)/@id")
  missing=$(comm -23 <(echo "$strings_used") <(echo "$strings"))
  [[ -z $missing ]] || fail "$adml lacks the strings: $(echo $missing)"
  unused=$(comm -13 <(echo "$strings_used") <(echo "$strings"))
  [[ -z $unused ]] || fail "$adml holds strings the ADMX never uses: $(echo $unused)"
  missing=$(comm -23 <(echo "$presentations_used") <(echo "$presentations"))
  [[ -z $missing ]] || fail "$adml lacks the presentations: $(echo $missing)"
  unused=$(comm -13 <(echo "$presentations_used") <(echo "$presentations"))
  [[ -z $unused ]] || fail "$adml holds presentations the ADMX never uses: $(echo $unused)"
  # Each presentation belongs to the policy of the same name and binds that policy's elements only.
  for presentation in $presentations; do
    for ref in $(attributes "$adml" "//$(el presentation)[@id='$presentation']/*/@refId"); do
      grep -qx "$presentation $ref" <<<"$policy_elements" ||
        fail "$adml: presentation $presentation binds $ref, which is no element of policy $presentation"
    done
  done
  if [[ -z $first_strings ]]; then
    first_strings=$strings
  elif [[ $strings != "$first_strings" ]]; then
    fail "$adml names other strings than the ${languages[0]} one"
  fi
done
# Every policy refers to a presentation of its own name where it has elements.
for policy in $(attributes "$admx" "//$(el policy)/@name"); do
  shown=$(attributes "$admx" "//$(el policy)[@name='$policy']/@presentation")
  [[ $shown == "\$(presentation.$policy)" ]] || fail "$admx: policy $policy shows presentation '$shown'"
done
# The categories a policy names exist.
categories=$(attributes "$admx" "//$(el categories)/$(el category)/@name")
for ref in $(attributes "$admx" "//$(el parentCategory)/@ref"); do
  grep -qx "$ref" <<<"$categories" || fail "$admx: category $ref is not defined"
done
((failed == 0)) && echo "templates: $admx and ${languages[*]} refer to each other correctly"
exit $failed
