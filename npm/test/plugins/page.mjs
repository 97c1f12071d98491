// A page with what posthtml's parser and renderer and the engine each treat in their own way:
// a doctype, links in double, single and no quotes, plain-text addresses, an address in a
// comment and in a script (both left as they are), void elements, references already in the
// text, and text outside ASCII.
export const page = `<!DOCTYPE html>
<html lang="de"><head><meta charset="utf-8"><title>Kontakt</title>
<script>var support = "help@example.org";</script></head>
<body>
<!-- old address: anna@example.org -->
<p>Grüße! Mail <a href="mailto:anna@example.org" class=x>Anna</a> or
<a href='mailto:bob@example.org?subject=Hi%20there&amp;body=x'>Bob</a>, or write to
carl@example.org.<br>
Our site: <a href="http://www.example.org/about?a=1&amp;b=2">about</a> &amp; more &lt;here&gt;.
<img src="logo.png" alt=""><input type=text value="dora@example.org"></p>
</body></html>
`;
