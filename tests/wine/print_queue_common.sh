# Sourced by the printing tests: a private PDF printer for the run (scripts/print-queue), where
# its files land, and reading them back.
# Needs: root (the repository), queue_dir (the scheduler's folder).

pdf_dir=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF

# printer_up: starts the scheduler; every Wine program started afterwards finds the queue.
printer_up() {
    "$root/scripts/print-queue" start "$queue_dir" || return 1
    CUPS_SERVER=$("$root/scripts/print-queue" socket "$queue_dir") && export CUPS_SERVER
    mkdir -p "$pdf_dir"
}
printer_down() { "$root/scripts/print-queue" stop "$queue_dir"; }

# newest_pdf NAME SECONDS: waits for the job file whose name starts with NAME and prints its
# path, once the PDF printer has finished writing it.
newest_pdf() {
    local name=$1 limit=$(( $2 * 10 )) file size
    for _ in $(seq 1 "$limit"); do
        file=$(ls -t "$pdf_dir/$name"*.pdf 2>/dev/null | head -1)
        if [ -n "$file" ] && pdfinfo "$file" >/dev/null 2>&1; then
            size=$(stat -c %s "$file")
            sleep 0.3
            if [ "$size" = "$(stat -c %s "$file")" ]; then
                echo "$file"
                return 0
            fi
        fi
        sleep 0.1
    done
    return 1
}

pdf_pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
# The text as laid out on the page, without the page breaks; the printer's font reads back "-"
# as a soft hyphen and ";" as the Greek question mark.
pdf_text() { pdftotext -layout "$1" - | sed 's/\f//g; s/\xc2\xad/-/g; s/\xcd\xbe/;/g'; }
